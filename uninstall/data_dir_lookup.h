// Where the product keeps its data: the value DataDir under Software\Kestrane\Lumaro,
// in the current user's hive and in the machine's.
#pragma once
#include <windows.h>

// The one library-wide area that receives DataDir; zero at load.
extern char DataDirBuffer[MAX_PATH];

// Reads the user hive's DataDir into `area` (MAX_PATH bytes). 1 on success, else 0;
// never shows a notice.
int ReadUserDataDir(char* area);

// Reads the machine hive's DataDir into `area` (MAX_PATH bytes). 1 on success; 0 after the
// "folder not found" notice when the key or the value is missing.
int ReadMachineDataDir(char* area);
