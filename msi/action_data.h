// What each entry point accepts as its CustomActionData, checked before anything is done.
#pragma once

// The choices number of UninstRemoveData in decimal digits only ("0" to "7" once its range is
// checked there). False for anything else: blanks, signs, other characters, more than nine digits.
bool ParseChoicesNumber(const wchar_t* text, int* number);
