// The folders Windows keeps at the root of a volume, for the refused set: refused with all they
// hold at every root (a drive, a share, a volume mounted in a folder). They are judged by name
// rather than collected, so that no volume is missed.
#pragma once

// The reason of the folder Windows keeps at a volume's root that `normal` (in the refused set's
// one form, NormaliseFolderText) is or lies inside, `*itself` true when it is that folder; NULL
// when it is none of them.
const wchar_t* VolumeRootFolderReason(const wchar_t* normal, bool* itself);
