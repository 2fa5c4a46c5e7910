#pragma once
// prestacao finalizar / relancar-comissoes / restaurar: closing a load,
// re-posting commissions and restoring a closed load without the windows,
// through the same logic.

#include <QString>
#include <QStringList>

class TVexoIBDatabase;

// What a refusal ends with (a view-only load, a load outside the limits, a
// missing motive, the document check, another user first): exit code 3.
constexpr int SAIDA_RECUSA = 3;

// `args`: what follows the command. `banco`: the open connection of the
// command line; `centro`: the distribution centre it names. Bad use raises
// EUso (Argumentos.h).
int ComandoFinalizar(const QStringList& args, TVexoIBDatabase& banco, const QString& centro);
int ComandoRelancarComissoes(const QStringList& args, TVexoIBDatabase& banco);
// prestacao restaurar N --motivo TEXTO: the restoration's checks (a refusal
// exits with SAIDA_RECUSA) and changes.
int ComandoRestaurar(const QStringList& args, TVexoIBDatabase& banco, const QString& centro);
