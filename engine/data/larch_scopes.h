// Scopes of the lock protocol: a read scope holds the read locks (and runs
// the change check) for one operation's disk reads; a write scope holds the
// write locks and writes everything on its way out; a table-lock scope holds
// the table lock; held read locks span many operations; a batch write scope
// holds the table lock and one write for many Posts.
#pragma once

#include <vector>

#include "engine/data/data_file.h"

namespace larch {

class TReadScope {
public:
    explicit TReadScope(TDataFile& file) : m_file(file) { m_file.BeginRead(); }
    ~TReadScope() {
        try {
            m_file.EndRead();
        } catch (...) {
            // A lock the system will not release goes with the handle at close.
        }
    }
    TReadScope(const TReadScope&) = delete;
    TReadScope& operator=(const TReadScope&) = delete;

private:
    TDataFile& m_file;
};

// Finish() ends the write and reports its errors; a scope left by an
// exception aborts it quietly (rolling back what it changed), so that the
// first error is the one raised.
class TWriteScope {
public:
    explicit TWriteScope(TDataFile& file) : m_file(file) { m_file.BeginWrite(); }
    ~TWriteScope() {
        if (m_open) m_file.AbortWrite();
    }
    void Finish() {
        m_open = false;
        m_file.EndWrite();
    }
    TWriteScope(const TWriteScope&) = delete;
    TWriteScope& operator=(const TWriteScope&) = delete;

private:
    TDataFile& m_file;
    bool m_open = true;
};

// Gives back a table lock where no error can be reported (a scope's end,
// or on the way out of another error).
inline void UnlockTableQuietly(TDataFile& file) noexcept {
    try {
        file.UnlockTable();
    } catch (...) {
        // A lock the system will not release goes with the handle at close.
    }
}

// The table lock (which covers every record lock) for the life of the scope:
// an UPDATE or DELETE holds it from its start to its end.
class TTableLockScope {
public:
    explicit TTableLockScope(TDataFile& file) : m_file(file) { m_file.LockTable(); }
    ~TTableLockScope() { UnlockTableQuietly(m_file); }
    TTableLockScope(const TTableLockScope&) = delete;
    TTableLockScope& operator=(const TTableLockScope&) = delete;

private:
    TDataFile& m_file;
};

// Read locks held on one or more tables across many operations (a SELECT
// WITH LOCKS, the integrity check). Release() gives them back and reports
// its errors; a scope left without it gives them back quietly.
class THeldReadLocks {
public:
    THeldReadLocks() = default;
    ~THeldReadLocks() {
        for (TDataFile* file : m_files) {
            try {
                file->ReleaseReadLock();
            } catch (...) {
                // A lock the system will not release goes with the handle at close.
            }
        }
    }
    void Hold(TDataFile& file) {
        file.HoldReadLock();
        m_files.push_back(&file);
    }
    void Release() {
        while (!m_files.empty()) {
            TDataFile* file = m_files.back();
            m_files.pop_back();
            file->ReleaseReadLock();
        }
    }
    THeldReadLocks(const THeldReadLocks&) = delete;
    THeldReadLocks& operator=(const THeldReadLocks&) = delete;

private:
    std::vector<TDataFile*> m_files;
};

// A batch of Posts by one cursor (a bulk import): the table lock (which
// covers every record lock, so none is taken per record) and the write locks
// are taken once, and everything is written and the change counts bumped
// once at the end. Other users see the whole batch or none of it: the
// journal guards the batch as one write, and Finish reports its errors; a
// batch left by an exception is rolled back.
class TBatchWriteScope {
public:
    explicit TBatchWriteScope(TDataFile& file) : m_file(file) {
        m_file.LockTable();
        try {
            m_file.BeginWrite();
        } catch (...) {
            UnlockQuietly();
            throw;
        }
        m_file.SetBatch(true);
    }
    ~TBatchWriteScope() {
        if (!m_open) return;
        m_file.SetBatch(false);
        m_file.AbortWrite();
        UnlockQuietly();
    }
    void Finish() {
        m_open = false;
        m_file.SetBatch(false);
        try {
            m_file.EndWrite();
        } catch (...) {
            UnlockQuietly();
            throw;
        }
        m_file.UnlockTable();
    }
    TBatchWriteScope(const TBatchWriteScope&) = delete;
    TBatchWriteScope& operator=(const TBatchWriteScope&) = delete;

private:
    void UnlockQuietly() noexcept { UnlockTableQuietly(m_file); }

    TDataFile& m_file;
    bool m_open = true;
};

}  // namespace larch
