#pragma once
// "Restaurar" of the main window: the load chosen in the list, the checks,
// the confirmation, the motive ("Motivo"), the restoration, its message and a
// new search of the list.

class QWidget;
class TProgresso;
class TSessao;

void RestaurarPelaJanela(TSessao& sessao, TProgresso* progresso, QWidget* pai);
