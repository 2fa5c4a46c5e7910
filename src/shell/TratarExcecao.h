#pragma once
// The module's handler of unexpected errors: every error that escapes an event
// handler of the module's windows ends here. A not-null violation becomes a
// short Portuguese message; anything else is logged to "QTVError.log" and
// shown with the hint to call the administrator.

#include <QPointer>
#include <QWidget>

#include <exception>

// Registers a main window of the module (the host may open several). An
// error is logged with the focused control of the window it came from and
// the caption of the main window that window belongs to; when the focus is
// outside the module, with no control and the newest main window's caption.
// A closed window drops out by itself.
void DefinirJanelaPrincipal(QWidget* janela);

// Shows a not-null violation as "O campo X não pode ficar nulo." and returns
// true; false (and nothing shown) for any other message.
bool TraduzirErroNulo(const QString& mensagem);

void TratarExcecao(std::exception_ptr erro);

// Installs TratarExcecao as the handler of every protected slot, once for the
// library's life.
void InstalarTratadorDeErros();
