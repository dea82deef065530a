// A lock on a folder that one process at a time can hold: two generation runs into one project
// folder would write over each other's files halfway.
#pragma once

#include <string>

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on the folder without waiting; false when another holder has it. A folder
    // that cannot be opened is not locked but gives true: there is nothing to guard, and the
    // writes into it report the problem. The lock ends with release(), the object or the
    // process.
    bool tryLock(const std::string& folder);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
