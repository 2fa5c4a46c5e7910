#pragma once
// `prestacao cache`: the host's cache files (TempData/seg*.data) for an
// administrator, who cannot read their binary format by hand.
//
//   cache mostrar ARQUIVO [--csv]
//   cache definir ARQUIVO CHAVE CAMPO VALOR
//
// ARQUIVO is "seg07" or "seg07.data". CHAVE picks the row whose first column
// is that text (without regard to case), or "#N" the N-th row. The file is
// written whole through a temporary file renamed over it, so a crash leaves
// the old file or the new one, never half of one.

#include <QStringList>

// The exit code: 0 done, 1 file, row or field not there, 2 wrong use. Errors
// are one line on standard error.
int ComandoCache(const QStringList& args);
