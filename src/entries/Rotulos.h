#pragma once
// Captions and the money mask on the fields of a query the entry windows show
// in a grid.

#include <initializer_list>

class TQTVAppDataSet;

struct TRotuloCampo {
    const char* Campo;
    const char* Titulo;
    bool Moeda = false;
    bool Visivel = true;
};

void AplicarRotulosCampos(TQTVAppDataSet& tabela, std::initializer_list<TRotuloCampo> rotulos);
