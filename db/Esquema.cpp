#include "Esquema.h"

#include "Erros.h"
#include "ScriptSQL.h"
#include "VexoIBDatabase.h"

#include <QFile>

// The scripts live in the resource "ddl" of this static library. A program
// that links the library does not run the library's resource initialiser by
// itself, so it is called here, at global scope as Qt requires, before the
// first read.
static void IniciarRecursosDDL() {
    static const bool iniciado = [] {
        Q_INIT_RESOURCE(ddl);
        return true;
    }();
    (void)iniciado;
}

namespace Esquema {

namespace {

QString LerRecurso(const QString& caminho) {
    IniciarRecursosDDL();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EQTVErro(QStringLiteral("Script do banco não encontrado: %1").arg(caminho));
    return QString::fromUtf8(arquivo.readAll());
}

void CriarBanco(TVexoIBDatabase& db, const QString& caminho, const QString& usuario, const QString& senha,
                const QString& script) {
    db.Close();
    db.DatabaseName = caminho;
    db.Params = QStringList{QStringLiteral("user_name=") + usuario, QStringLiteral("password=") + senha};
    db.CreateDatabase();
    ExecutarScriptSQL(db, script);
}

}  // namespace

QString ScriptHost() {
    return LerRecurso(QStringLiteral(":/db/host.sql"));
}

QString ScriptSuporte() {
    return LerRecurso(QStringLiteral(":/db/suporte.sql"));
}

void CriarBancoHost(TVexoIBDatabase& db, const QString& caminho, const QString& usuario, const QString& senha) {
    CriarBanco(db, caminho, usuario, senha, ScriptHost());
}

void CriarBancoSuporte(TVexoIBDatabase& db, const QString& caminho, const QString& usuario, const QString& senha) {
    CriarBanco(db, caminho, usuario, senha, ScriptSuporte());
}

}  // namespace Esquema
