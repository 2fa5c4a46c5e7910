#pragma once
// prestacao tipos: the entry types of the host's cache with their rules.

// Prints the table (or CSV); returns the exit code. A missing cache file is
// an error (EDatabaseError), as it is for the windows.
int ListarTipos(bool csv);
