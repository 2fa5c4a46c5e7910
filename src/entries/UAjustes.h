#pragma once
// The load-level adjustments of the main window's entries menu, on the load
// chosen in the list: each asks what it needs, runs its statement and
// searches the list again.

class TSessao;

// "Alterar Vale Viagem": confirmation, the new advance (above 0), update.
void AlterarValeViagem(TSessao& sessao);
// "Litros de Combustíveis": the litros (any value), update; the list is
// searched again whether or not the clerk confirmed.
void AlterarLitrosCombustiveis(TSessao& sessao);
// "Carregar Duplicatas Emitidas": confirmation, the host's procedure.
void CarregarDuplicatas(TSessao& sessao);
