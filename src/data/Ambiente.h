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
