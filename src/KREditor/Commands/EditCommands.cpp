#include "CommandTable.h"

namespace kr::edit {

const std::vector<CommandRow>& EditCommandRows()
{
    static const std::vector<CommandRow> rows;
    return rows;
}

} // namespace kr::edit
