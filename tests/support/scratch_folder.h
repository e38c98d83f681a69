// A test's own folder under build\scratch\<program>\<name> (each Wine prefix has its own
// scratch folder, named in LUMARO_SCRATCH_NAME), made empty on construction.
// Every file a test creates or expects to be deleted lives below it.
#pragma once

#include <string>
#include <vector>

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();

    // Windows path of the folder, no trailing backslash.
    const std::string& Path() const { return path_; }

    // `relative` joined to Path() with a backslash.
    std::string operator/(const std::string& relative) const;

    // Creates a folder (and the folders above it) below Path().
    void MakeFolder(const std::string& relative) const;

    // Creates a small file below Path(), with its folders.
    void MakeFile(const std::string& relative, const std::string& content = "x") const;

    // Creates each entry: a name ending in a backslash is a folder, anything else a file.
    void Make(const std::vector<std::string>& entries) const;

    bool Exists(const std::string& relative) const;

    // Makes `relative` a folder link (a Unix symlink, which Wine shows as a reparse point) to
    // the folder `target`, a full Windows path. False when it could not be made.
    bool MakeFolderLink(const std::string& relative, const std::string& target) const;

    // The same for a file: under Wine a link to a file looks like a plain file (no reparse
    // point), so only its making is checked.
    bool MakeFileLink(const std::string& relative, const std::string& target) const;

    // Removes the link `relative` itself on the host (a file link left by a test: under Wine
    // deleting it would reach its target).
    void RemoveLink(const std::string& relative) const;

    // Every file and folder below Path(), sorted, relative, folders ending in a backslash.
    std::vector<std::string> List() const;

private:
    std::string path_;
};

// build\scratch\<test program name> (or the prefix's scratch folder named in LUMARO_SCRATCH_NAME),
// the root every ScratchFolder of this program lies in.
std::string ScratchRoot();

// Removes `path` and all below it. Refuses (and fails the test) for any path outside ScratchRoot().
void RemoveTree(const std::string& path);

// Stops the test program, with a message that says why, when the Wine prefix can reach the
// host (a drive such as Z: mapping the host's root, a shell folder linked to a host folder).
// Every test that deletes runs after it: ScratchFolder calls it on construction.
void RequireSandbox();
