#pragma once
#include <string>

#include "ByteBuilder.h"
#include "HostDoubles.h"
#include "KREditor/Coupler/TCoupler.h"

namespace krtest {

// Which count of a program file is raised by one.
enum class RaisedCount {
    None,
    Statements, // the file's statement count
    Code,       // the statement's object-code bytes
    Elements,   // the statement's cells
};

// A program file of the END statement alone, as the editor writes it, with
// one of its counts raised by one: the reader then runs past the data or
// misreads what follows, as in a file cut or changed by hand.
inline std::string ProgramWithRaisedCount(CTCoupler* coupler, RaisedCount raised)
{
    TestDoc doc(coupler);
    doc.AddStatements(1);
    CContactMemZone& end = *doc.m_pContactMemZoneArray->GetAt(0);
    end[0]->SetLadderSymbol(SymbolOneCell);
    end[0]->SetOperand("END");
    for (BYTE b : {0x0F, 0x00, 0x00, 0x00})
        end.GetCode()->Add(b);
    std::string bytes = StoreBytes([&](CArchive& ar) { coupler->SaveLadder(&doc, ar); });
    // The version, the digest, tag and model texts (short: one length byte)
    // and four header words come before the statement count; the key text,
    // five words and the comment text before the statement's code count.
    size_t at = 4;
    auto text = [&] { at += 1 + static_cast<unsigned char>(bytes.at(at)); };
    text();
    text();
    text();
    at += 16;
    const size_t statements = at;
    at += 4;
    text();
    at += 20;
    text();
    const size_t code = at;
    const size_t elements = code + 4 + 4;
    size_t field = 0;
    switch (raised) {
    case RaisedCount::None: return bytes;
    case RaisedCount::Statements: field = statements; break;
    case RaisedCount::Code: field = code; break;
    case RaisedCount::Elements: field = elements; break;
    }
    bytes.at(field) = static_cast<char>(static_cast<unsigned char>(bytes.at(field)) + 1);
    return bytes;
}

} // namespace krtest
