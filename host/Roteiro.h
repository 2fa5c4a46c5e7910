#pragma once
// The steps of `--aba` and `--clicar`: showing a tab of the opened module and
// pressing one of its buttons, for pictures of a window at work.

#include "OpcoesHost.h"

class QWidget;

// Checks that every step names a tab or a button under `raiz`; the empty text
// when all do, else what is wrong with the first that does not.
QString ConferirPassos(QWidget* raiz, const std::vector<TPassoHost>& passos);

// Runs the steps in order. A button that sits on a page of a tab widget is shown
// with its page first (a click on a hidden page would draw nothing new).
void ExecutarPassos(QWidget* raiz, const std::vector<TPassoHost>& passos);
