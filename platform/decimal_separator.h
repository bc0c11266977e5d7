#pragma once
// The user's decimal separator for the numbers written to files and shown in windows. It is
// read once at start-up from the locale's LC_NUMERIC, never by switching the C locale on a
// worker thread; tests set it explicitly. Reading it is safe from any thread.

namespace platform {

// Reads the separator of the locale the environment names (LC_ALL, LC_NUMERIC, LANG).
void LoadDecimalSeparatorFromLocale();
void SetDecimalSeparator(char separator);
char DecimalSeparator();

}  // namespace platform
