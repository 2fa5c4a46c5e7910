#pragma once
// The module's handler of unexpected errors: every error that escapes an event
// handler of the module's windows ends here. A not-null violation becomes a
// short Portuguese message; anything else is logged to "QTVError.log" and
// shown with the hint to call the administrator.

#include <QPointer>
#include <QWidget>

#include <exception>

// The main window whose caption names the module in the log and whose
// focused control is logged. The newest main window wins.
void DefinirJanelaPrincipal(QWidget* janela);

// Shows a not-null violation as "O campo X não pode ficar nulo." and returns
// true; false (and nothing shown) for any other message.
bool TraduzirErroNulo(const QString& mensagem);

void TratarExcecao(std::exception_ptr erro);

// Installs TratarExcecao as the handler of every protected slot, once for the
// library's life.
void InstalarTratadorDeErros();
