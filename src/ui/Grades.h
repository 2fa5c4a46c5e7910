#pragma once
// What every window does with its grids and their tables: the common title
// style, the user's choice of visible columns, sorting by a column, searching
// by a chosen field.
//
// The choice of columns is kept per user in QSettings("QTV", "Config"), group
// "Grids/ShowGridColumns.<window>.<grid>", one boolean per column named by its
// field name (true: visible). On Windows that is the registry key
// HKEY_CURRENT_USER\Software\QTV\Config\Grids, as the workstations had it; on
// Linux the file QTV/Config.conf in the user's configuration directory. A
// column without a stored value is visible.

#include "QTVAppDataSet.h"

#include <QString>

class QComboBox;
class TGradeDados;

// Titles on RGB (86, 126, 176) in white bold.
void FormatarTitulosGrade(TGradeDados& grade);

// The store's group for a grid: "Grids/ShowGridColumns." + window + "." + grid.
QString SecaoColunasGrade(const TGradeDados& grade);
// Every column visible or hidden as the user's store says (default visible).
void LerColunasGrade(TGradeDados& grade);
// Stores every column's state.
void GravarColunasGrade(const TGradeDados& grade);
// Opens TFormCampos listing the columns (by field name, or by title), checked
// when visible; when the window closes, however it closes, every column takes
// the state of its check box and the states are stored.
void EscolherColunasGrade(TGradeDados& grade, bool porNome);

// Sorts the table by one field, or by several separated by ";", and goes to
// the first row. A field that cannot be sorted on is reported to the user
// ("Não é possível ordenar por essa coluna: " and the reason); nothing is
// raised.
void OrdenarPorColuna(TQTVAppDataSet& tabela, const QString& campos, TIndexOptions opcoes = 0);

// Moves to the first row whose field chosen in `campos` (filled by
// ListarCampos; `indice` is the chosen item) matches the text. An empty text
// does nothing; a search that fails (letters for a number) is ignored.
void LocalizarPorCampo(TQTVAppDataSet& tabela, const QString& texto, const QComboBox& campos, TLocateOptions opcoes,
                       int indice);

// Clears the list and adds every field of the table in field order (calculated
// ones too), by field name or by display label; each item carries its field
// name as its data (Qt::UserRole).
void ListarCampos(const TQTVAppDataSet& tabela, QComboBox& lista, bool porNome);
