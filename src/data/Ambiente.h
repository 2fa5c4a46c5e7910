#pragma once
// Where the host keeps its files. On the workstations the host directory is the
// directory of the running executable; QTV_HOST_DIR names another one (tests,
// the demo, a shared installation).

#include <QString>

QString DiretorioHost();
// The host's configuration file, "QTV.ini" in the host directory.
QString ArquivoConfiguracao();
// A file of the host's table cache: "TempData/<nome>" in the host directory.
QString ArquivoCache(const QString& nome);

// For messages to a user. The empty text when the host directory exists;
// otherwise that it does not, naming it and where it came from
// (QTV_HOST_DIR or the executable's directory).
QString ProblemaDiretorioHost();
// Why there is no list of centres: the file searched and the variable that
// names another host directory.
QString TextoSemListaDeCentros();
