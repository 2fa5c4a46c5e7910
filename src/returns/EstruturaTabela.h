#pragma once
// The structure of the in-memory tables of the returns, goods and order-status
// windows from a short list of fields, as their data models list them.

#include "QTVAppDataSet.h"

#include <vector>

namespace devolucoes {

struct TCampoTabela {
    const char* nome;
    TFieldType tipo;
    int tamanho;          // characters for texts, 0 otherwise
    const char* rotulo;   // UTF-8 caption; nullptr: the name
    const char* mascara;  // display mask; nullptr: none
    bool visivel = true;
    bool calculado = false;
};

// Closes the table, replaces its fields with these, installs the calculation
// of the calculated ones and opens it empty.
void CriarTabela(TQTVAppDataSet& tabela, const std::vector<TCampoTabela>& campos,
                 TQTVAppDataSet::TCalcFields calcular = {});

// A text cut to its field's size, as the column keeps it.
void GravarTexto(TField& campo, const QString& texto);

// A field name written as a plain literal.
QString Campo(const char* nome);

}  // namespace devolucoes
