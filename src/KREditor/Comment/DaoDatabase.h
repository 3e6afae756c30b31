#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "CString.h"
#include "KREditor/KREditorExport.h"

struct sqlite3;
struct sqlite3_stmt;

// The project's comment database: an SQLite file with the two tables
//   Cmt    (Class, DevOM, Cmt)   device comments
//   LblCmt (Lbl, Cmt)            label comments
// All values are texts; operand and class texts compare without regard to
// case, and the looked-up columns are indexed. Texts are GBK in memory and
// UTF-8 in the file.
//
// The application opens, closes and packs the file; the editor object runs
// its comment queries on the open database it is handed. Every query binds
// its texts as parameters.
class KREDITOR_API CDaoDatabase {
public:
    CDaoDatabase();
    virtual ~CDaoDatabase();
    CDaoDatabase(const CDaoDatabase&) = delete;
    CDaoDatabase& operator=(const CDaoDatabase&) = delete;

    // Opens an existing comment database file for reading and writing. FALSE,
    // and the object stays closed, when the file is missing, is no SQLite
    // database, is damaged or lacks the tables.
    virtual BOOL Open(const CString& path);
    virtual void Close();
    BOOL IsOpen() const { return m_db != nullptr; }
    // The path of the open file; empty when closed.
    CString GetName() const { return m_name; }

    // Writes a new comment database with the two empty tables at the path,
    // replacing a file there only when the new one is complete.
    static BOOL Create(const CString& path);

    // Runs one statement with its texts bound; TRUE when it ran to its end.
    BOOL Execute(const char* sql, std::initializer_list<CString> params = {});

    // A transaction around many changes (each change alone would be its own).
    BOOL BeginTrans();
    // Begins a transaction unless one is open already; TRUE when this call
    // began it (and CommitTrans should end it). Many reads inside one
    // transaction lock the file once instead of once each.
    BOOL BeginTransIfNone();
    BOOL CommitTrans();
    void Rollback();

private:
    friend class CDaoQuery;
    struct CachedStatement {
        std::string sql;
        sqlite3_stmt* stmt;
        bool busy;
    };
    sqlite3_stmt* Acquire(const char* sql, bool& cached);
    void Release(sqlite3_stmt* stmt, bool cached);
    bool CheckSchema();

    sqlite3* m_db = nullptr;
    CString m_name;
    // Counts the closings, so that a query outliving one knows its cached
    // statement is gone.
    unsigned m_generation = 0;
    // Prepared statements by their text, reused while the file stays open.
    std::vector<CachedStatement> m_cache;
};

// One query on an open database: bind the texts, then step through the rows.
// A query on a closed database, or one that fails, has no rows.
class KREDITOR_API CDaoQuery {
public:
    CDaoQuery(CDaoDatabase* db, const char* sql, std::initializer_list<CString> params = {});
    ~CDaoQuery();
    CDaoQuery(const CDaoQuery&) = delete;
    CDaoQuery& operator=(const CDaoQuery&) = delete;

    BOOL IsValid() const;
    // Binds a number to the parameter of that position (1 the first).
    void Bind(int index, long long value);
    // Moves to the next row: TRUE on a row, FALSE at the end or on an error.
    BOOL Step();
    // TRUE when the last step reached the end without an error.
    BOOL IsDone() const { return m_done; }
    // Column of the current row; a null value gives the empty text or 0.
    CString GetText(int column) const;
    long long GetInt(int column) const;

private:
    CDaoDatabase* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_cached = false;
    unsigned m_generation = 0;
    bool m_done = false;
};

// One row of a bulk read of device comments.
struct tagOmComment {
    CString DevOM;
    CString Cmt;
};
