/*
 * Opens, checks and queries an SQLite comment file, converting text from GBK to UTF-8 as it is
 * bound and back as it is read. A query borrows a prepared statement through Acquire and gives it
 * back through Release, so the same SQL text is normally parsed once per open file. Close
 * finalizes the cached statements and raises a generation counter, by which a query still alive
 * learns that its cached statement is gone. A query holding a statement uses its database object
 * in the destructor, so that object must outlive it.
 */
#include "DaoDatabase.h"

#include <sqlite3.h>

#include "FileSystem.h"
#include "Gbk.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "EDR_CommentDb";

// Column collation and an index for each looked-up key; NOCASE folds the
// ASCII letters the operand and class texts are made of.
constexpr const char* kSchema = "CREATE TABLE Cmt (Class TEXT COLLATE NOCASE, DevOM TEXT COLLATE NOCASE, Cmt TEXT);"
                                "CREATE TABLE LblCmt (Lbl TEXT COLLATE NOCASE, Cmt TEXT);";
constexpr const char* kIndexes = "CREATE INDEX IF NOT EXISTS CmtDevOM ON Cmt (DevOM);"
                                 "CREATE INDEX IF NOT EXISTS CmtClass ON Cmt (Class);"
                                 "CREATE INDEX IF NOT EXISTS LblCmtLbl ON LblCmt (Lbl);";

// The file comes with a project from anyone: nothing stored in it may run
// code of its own when we read or write the tables.
void Harden(sqlite3* db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
}

// Takes several statements in one text, as kSchema and kIndexes are; sqlite3_exec stops at the
// first that fails, and the earlier ones stay done unless a transaction is open.
bool Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK)
        KR_LOG_INFO(kTag, "sqlite: " << (error ? error : sqlite3_errstr(rc)));
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

} // namespace

CDaoDatabase::CDaoDatabase() = default;

CDaoDatabase::~CDaoDatabase() { Close(); }

bool CDaoDatabase::CheckSchema()
{
    // Both names must be plain tables with the columns the queries use.
    for (const char* probe : {"SELECT Class, DevOM, Cmt FROM Cmt LIMIT 0", "SELECT Lbl, Cmt FROM LblCmt LIMIT 0"}) {
        // Preparing is enough to resolve the table and column names, so the probe is never
        // stepped.
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, probe, -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK)
            return false;
    }
    // This name test is case-sensitive while the probes are not: a table called cmt passes its
    // probe but is not counted here, and the file is refused.
    CDaoQuery tables(this, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('Cmt', 'LblCmt')");
    if (!tables.Step() || tables.GetInt(0) != 2)
        return false;
    CDaoQuery check(this, "PRAGMA quick_check");
    return check.Step() && check.GetText(0) == "ok";
}

BOOL CDaoDatabase::Open(const CString& path)
{
    KR_TRACE(kTag);
    Close();
    if (path.IsEmpty() || !kr::IsFile(path))
        return FALSE;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(kr::ToOsPath(path).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails, and it must still be
        // closed; closing a null one does nothing.
        sqlite3_close_v2(db);
        return FALSE;
    }
    Harden(db);
    // CheckSchema runs its queries through this object, so the handle must be set before the
    // checks.
    m_db = db;
    m_name = path;
    // The working copy is rebuilt from the packed file at every open, so it
    // needs no flush to disk of its own.
    if (!CheckSchema() || !Exec(m_db, "PRAGMA synchronous = OFF") || !Exec(m_db, kIndexes)) {
        // The checks may already have put statements in the cache, so the whole Close is needed,
        // not just closing the handle.
        Close();
        return FALSE;
    }
    return TRUE;
}

void CDaoDatabase::Close()
{
    if (!m_db)
        return;
    KR_TRACE(kTag);
    for (CachedStatement& c : m_cache)
        sqlite3_finalize(c.stmt);
    m_cache.clear();
    ++m_generation;
    // If a query still holds an uncached statement, the v2 close keeps the connection alive until
    // that statement is finalized, which is what lets ~CDaoQuery do so later.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_name.Empty();
}

BOOL CDaoDatabase::Create(const CString& path)
{
    KR_TRACE(kTag);
    int slash = path.ReverseFind('/');
    CString folder = slash > 0 ? path.Left(slash) : CString(".");
    // The temporary file lies in the target's own folder, so the final move needs no copy between
    // file systems.
    CString temp = kr::CreateUniqueFile(folder, ".LdrCmt.");
    if (temp.IsEmpty())
        return FALSE;
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(kr::ToOsPath(temp).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    ok = ok && Exec(db, kSchema) && Exec(db, kIndexes);
    // Closed before the move, so that no connection is open on the file when it changes its name.
    if (sqlite3_close_v2(db) != SQLITE_OK)
        ok = false;
    if (!ok || !kr::MoveFileReplace(temp, path)) {
        kr::RemoveFile(temp);
        return FALSE;
    }
    return TRUE;
}

// Rows are stepped over and dropped. A statement that could not be prepared never gets to done, so
// it gives FALSE like one that fails midway.
BOOL CDaoDatabase::Execute(const char* sql, std::initializer_list<CString> params)
{
    CDaoQuery query(this, sql, params);
    while (query.Step()) { }
    return query.IsDone();
}

BOOL CDaoDatabase::BeginTrans() { return m_db && Exec(m_db, "BEGIN"); }

// Prepared once and kept, as a repaint begins and ends one per statement.
BOOL CDaoDatabase::BeginTransIfNone() { return m_db && sqlite3_get_autocommit(m_db) && Execute("BEGIN"); }

BOOL CDaoDatabase::CommitTrans() { return m_db && Execute("COMMIT"); }

void CDaoDatabase::Rollback()
{
    // Autocommit is on when no transaction is open, also after SQLite has rolled one back by
    // itself on an error; a ROLLBACK would then fail.
    if (m_db && !sqlite3_get_autocommit(m_db))
        Exec(m_db, "ROLLBACK");
}

sqlite3_stmt* CDaoDatabase::Acquire(const char* sql, bool& cached)
{
    cached = false;
    if (!m_db || !sql)
        return nullptr;
    for (CachedStatement& c : m_cache) {
        // A busy statement is passed over: sharing it would disturb the rows its present query is
        // still reading.
        if (!c.busy && c.sql == sql) {
            c.busy = true;
            cached = true;
            return c.stmt;
        }
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        KR_LOG_INFO(kTag, "sqlite: " << sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return nullptr;
    }
    bool known = false;
    for (const CachedStatement& c : m_cache)
        known = known || c.sql == sql;
    // A second statement of the same text (a query inside another's rows)
    // is used once and dropped.
    if (!known) {
        m_cache.push_back({sql, stmt, true});
        cached = true;
    }
    return stmt;
}

void CDaoDatabase::Release(sqlite3_stmt* stmt, bool cached)
{
    if (!cached) {
        sqlite3_finalize(stmt);
        return;
    }
    // The reset ends the statement's hold on the file, and clearing the bindings keeps this
    // query's values from reaching the next user of the same text.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (CachedStatement& c : m_cache) {
        if (c.stmt == stmt)
            c.busy = false;
    }
}

CDaoQuery::CDaoQuery(CDaoDatabase* db, const char* sql, std::initializer_list<CString> params) : m_db(db)
{
    if (!m_db)
        return;
    m_stmt = m_db->Acquire(sql, m_cached);
    m_generation = m_db->m_generation;
    if (!m_stmt)
        return;
    int index = 1;
    for (const CString& p : params) {
        std::string text = kr::GbkToUtf8(p.Std());
        // The text dies at the end of each turn of the loop, so SQLite is told to take its own
        // copy.
        sqlite3_bind_text(m_stmt, index++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

CDaoQuery::~CDaoQuery()
{
    // A statement of its own is finalized even after the database closed;
    // a cached one went with the closing.
    if (m_stmt && (!m_cached || m_generation == m_db->m_generation))
        m_db->Release(m_stmt, m_cached);
}

void CDaoQuery::Bind(int index, long long value)
{
    if (IsValid())
        sqlite3_bind_int64(m_stmt, index, value);
}

// The open test alone is not enough: a query made at generation 0 sees the database open again
// after a Close and an Open, but the counter is then 1 and its cached statement is finalized.
BOOL CDaoQuery::IsValid() const { return m_stmt && m_db->IsOpen() && m_generation == m_db->m_generation; }

BOOL CDaoQuery::Step()
{
    // Stepping a finished statement again would make SQLite restart it from the first row, so
    // m_done keeps the end final.
    if (!IsValid() || m_done)
        return FALSE;
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return TRUE;
    if (rc == SQLITE_DONE)
        m_done = true;
    else
        KR_LOG_INFO(kTag, "sqlite: " << sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
    return FALSE;
}

CString CDaoQuery::GetText(int column) const
{
    if (!IsValid())
        return CString();
    const unsigned char* text = sqlite3_column_text(m_stmt, column);
    if (!text)
        return CString();
    // The byte count is asked for after the text, so it is the length of the UTF-8 form.
    return CString(kr::Utf8ToGbk(std::string_view(reinterpret_cast<const char*>(text),
                                                  static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)))));
}

long long CDaoQuery::GetInt(int column) const { return IsValid() ? sqlite3_column_int64(m_stmt, column) : 0; }
