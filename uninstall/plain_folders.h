// Whether a folder's text is where the folder lies: every step from a drive's root down is a
// folder of its own, none a link (a junction, a symbolic link, a mount point, a cloud
// placeholder), on a drive that is no other name of a folder (subst, a mapped share). Such a
// text is the folder's one location, the form the system reads back from a handle, so two of
// them name the same folder exactly when they are the same text: the refused set tells such a
// folder by its text and opens it only where the judged folder's own location is not known.
// Each step is read by its attributes alone, which costs far less than an open (under Wine
// a fraction of one server call). Under the removal lock: the steps and drives found plain are
// kept until StartPlainFolders.
#pragma once
#include <windows.h>

enum class Plainness : BYTE {
    Plain,    // every step a folder that is no link, on a drive that is itself
    Missing,  // the steps that exist are such folders; a later one does not exist
    Other,    // a link, a file, a drive that is another name, a share, or a step that cannot be read
};

// Forgets the steps and drives found plain: at the start of each collection, whose judgements
// (and their passes over the profile list) read on from what it found.
void StartPlainFolders();

// How the folder of `normal` (NormaliseFolderText's form) stands: read step by step from its
// root, the steps found plain before passed over.
Plainness ReadPlainness(const wchar_t* normal);
