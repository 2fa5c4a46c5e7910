#pragma once
// Creating the host's databases from the DDL scripts of this folder (compiled
// into the program as resources, so the programs need no source tree).

#include <QString>

class TVexoIBDatabase;

namespace Esquema {

// The DDL of a distribution centre's database and of the support database.
QString ScriptHost();
QString ScriptSuporte();

// Creates a new database file (or "host/port:path" on a server) with the
// schema applied, connected as the given user. The connection is left open
// on db with DatabaseName and Params set.
void CriarBancoHost(TVexoIBDatabase& db, const QString& caminho, const QString& usuario, const QString& senha);
void CriarBancoSuporte(TVexoIBDatabase& db, const QString& caminho, const QString& usuario, const QString& senha);

}  // namespace Esquema
