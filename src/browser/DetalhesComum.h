#pragma once

#include <vector>
// Pieces every detail-tab loader shares: the structure of an in-memory tab
// table from a short list of fields, the captions of a live query's fields,
// the restart of a query's transaction, and the writes that keep a text
// inside its field's size or add to an amount that may still be empty.
// Internal to the detail tabs; the window includes Detalhes.h.

#include "CamposTabela.h"
#include "QTVAppDataSet.h"

#include <QString>

#include <initializer_list>

class TProgresso;
class TVexoIBQuery;

namespace detalhes {

// One field of a tab table, as the tab's data model lists it.
struct TCampo {
    const char* nome;
    TFieldType tipo;
    int tamanho;         // characters for texts, 0 otherwise
    const char* rotulo;  // UTF-8 caption
    bool moeda = false;  // money mask
    bool calculado = false;
};

// Closes the table, replaces its fields with these, installs the calculation
// of the calculated ones and opens it empty.
void CriarEstrutura(TQTVAppDataSet& tabela, const std::vector<TCampo>& campos,
                    TQTVAppDataSet::TCalcFields calcular = {});

// Captions and masks of the fields of a live query, by name. The grids show
// the listed fields only, so any other field the result brings is hidden.
struct TRotulo {
    const char* nome;
    const char* rotulo;  // UTF-8
    bool moeda = false;
};
void AplicarRotulos(TQTVAppDataSet& tabela, std::initializer_list<TRotulo> rotulos);

// The table ready for a new fill: its structure (made by `definir` unless the
// table already has exactly those fields), open and without rows.
void PrepararDestino(TQTVAppDataSet& tabela, void (*definir)(TQTVAppDataSet&));

// Writes a text cut to the field's size, as a fixed-size column keeps it.
using ::GravarTexto;
// Adds to an amount; an empty amount counts as 0.
void Somar(TField& campo, double valor);
// The sum of a field over every row of the table; the first row is current
// afterwards.
double SomaDaColuna(TQTVAppDataSet& tabela, const QString& campo);

// The progress bar of a loader: each query restarts it with its row count,
// and it is reset and hidden once, on every way out of the loader.
class TBarra {
public:
    explicit TBarra(TProgresso* p) : p_(p) {}
    ~TBarra();
    void Iniciar(int total);
    void Avancar();
    TBarra(const TBarra&) = delete;
    TBarra& operator=(const TBarra&) = delete;

private:
    TProgresso* p_;
    bool iniciada_ = false;
};

}  // namespace detalhes
