// The figures of the benchmark; each prints its own lines. False when a part could not
// do its job (the output says why).
#pragma once

bool BenchDllSize();
bool BenchDataFolderRemoval(int runs);
bool BenchDataFolderPreview(int runs);
bool BenchUnRegisterAll(int runs);
bool BenchFolderChain(int runs);
bool BenchEmptyDataFolder(int runs);
bool BenchProfiles(int runs);
