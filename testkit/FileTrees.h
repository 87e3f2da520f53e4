#pragma once

// The same files written to a temporary folder on the disk or held in a MemoryFileSystem, so one table of cases
// runs against the system's file system and the one in memory alike.

#include <memory>
#include <string>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/PathSeparator.h"
#include "testkit/MemoryFileSystem.h"
#include "testkit/TempFolder.h"

namespace vrok::test {

class FileTree {
public:
    virtual ~FileTree() = default;
    virtual FileSystem& files() = 0;
    // The path of `relative` ('/' between its parts) inside the tree, with this system's separators; the tree's
    // own folder when it is empty.
    virtual std::string path(const std::string& relative) const = 0;
    std::string root() const { return path(std::string()); }
    // Writes a file, its folders made as needed; returns its path.
    virtual std::string write(const std::string& relative, const std::string& bytes) = 0;

    // Whether two names that differ in case alone are two files here.
    bool keepsNamesApartByCase()
    {
        write("case-probe/a", "");
        return files().status(path("case-probe/A")).kind == FileKind::None;
    }
};

class DiskTree final : public FileTree {
public:
    FileSystem& files() override { return NativeFileSystem(); }
    std::string path(const std::string& relative) const override { return m_folder.path(relative); }
    std::string write(const std::string& relative, const std::string& bytes) override
    {
        return m_folder.write(relative, bytes);
    }

private:
    TempFolder m_folder;
};

// Under a folder that is on no disk: what is read from here can only come from memory.
class MemoryTree final : public FileTree {
public:
    // Under `root`; an absolute one for what makes paths absolute (the lookup's command line).
    explicit MemoryTree(std::string root = kRoot) : m_root(std::move(root)) {}

    FileSystem& files() override { return m_files; }
    std::string path(const std::string& relative) const override
    {
        std::string path = m_root;
        if (!relative.empty()) {
            path += kPathSeparator;
            for (const char c : relative) {
                path += c == '/' ? kPathSeparator : c;
            }
        }
        return path;
    }
    std::string write(const std::string& relative, const std::string& bytes) override
    {
        m_files.addTextFile(path(relative), bytes);
        return path(relative);
    }
    MemoryFileSystem& memory() { return m_files; }

    static constexpr const char* kRoot = "vrok-only-in-memory";

private:
    std::string m_root;
    MemoryFileSystem m_files;
};

enum class TreeKind { Disk, Memory };

inline std::unique_ptr<FileTree> MakeTree(TreeKind kind)
{
    if (kind == TreeKind::Disk) {
        return std::make_unique<DiskTree>();
    }
    return std::make_unique<MemoryTree>();
}

inline std::string TreeKindName(TreeKind kind)
{
    return kind == TreeKind::Disk ? "Disk" : "Memory";
}

} // namespace vrok::test
