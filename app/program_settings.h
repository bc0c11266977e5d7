#pragma once
// Loads the program settings of section "Options" into the process-wide values. A missing
// file or key leaves the setting at its default, and so does a number outside the limits the
// settings dialog keeps to (numeric_settings.h); a flag is on when its number is not 0.
// Nothing is written.

class TOptions;

void LoadProgramSettings(const TOptions& options);
