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

// A file location as the host's files keep it (QTV.ini, "seg07.data"). A
// relative path that names a file of the host directory is resolved against
// it, so a copied host directory opens its own databases, never the
// original's. Anything else goes as written: an absolute path, a
// "server:path", a Windows drive path, or a database alias of the server.
QString CaminhoNoHost(const QString& local);
// For messages to a user. The empty text when the host directory exists;
// otherwise that it does not, naming it and where it came from
// (QTV_HOST_DIR or the executable's directory).
QString ProblemaDiretorioHost();
// Why there is no list of centres: the file searched and the variable that
// names another host directory.
QString TextoSemListaDeCentros();
