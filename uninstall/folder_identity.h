// What a folder is, rather than how its path is spelled: a link above it, a second drive name
// (subst) or a share that maps to a local folder all lead to the same volume and file id.
#pragma once
#include <windows.h>

struct FolderIdentity {
    DWORD volume;  // volume serial number
    DWORD indexHigh;
    DWORD indexLow;
};

bool SameIdentity(const FolderIdentity& first, const FolderIdentity& second);

// Room for a real location (see ReadIdentity).
const int kRealLocationChars = MAX_PATH * 2;

// Opens `path` (absolute, any spelling Windows resolves) as any caller of that path lands on
// it, following every link, and reads its identity; with `real` (kRealLocationChars), also
// where it really lies, in the form of ResolvePathSteps, or the empty text where the platform
// cannot say. False when it cannot be opened or has no file id.
bool ReadIdentity(const wchar_t* path, FolderIdentity* identity, wchar_t* real = NULL);

// Called with each identity of a lineage; returning true stops the visit.
typedef bool (*IdentityVisit)(const FolderIdentity& identity, void* context);

// Visits the identity of `path` and of each folder above it that can be opened, as the path
// is written and, from the deepest one that exists, as it really lies (its final path).
// True when a visit stopped it.
bool VisitLineage(const wchar_t* path, IdentityVisit visit, void* context);
