#pragma once
// Loads the program settings of section "Options" into the process-wide values. A missing
// file or key leaves the setting at its default; a flag is on when its number is not 0.
// Nothing is written.

class TOptions;

void LoadProgramSettings(const TOptions& options);
