#pragma once
// TFormAntecipar ("Antecipar Receitas"): the amount handed in before the load
// is settled and the user the protocol goes to; the number of the
// anticipation is shown, not typed. And the two operations of the main
// window's entries menu on the load chosen in the list.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class TEditValor;
class TSessao;

class TFormAntecipar : public QDialog {
    Q_OBJECT
public:
    // The recipients to choose from (none chosen) and the number shown.
    TFormAntecipar(const QStringList& usuarios, int numero, QWidget* parent = nullptr);

    // Closes the window with "OK" only for an amount above 0 and a
    // recipient; otherwise says why and leaves it open.
    void BtOkClick();

    double Valor() const;
    // The chosen recipient; empty while none is chosen.
    QString Destinatario() const;

    TEditValor* EValor;
    QLineEdit* ENumero;
    QComboBox* CUsuario;
    QPushButton* BtOk;
    QPushButton* BtCancelar;
};

// "Antecipar Receitas": the window, then the credit row, the entry and the
// protocol; the list is searched again. Closed any way but "OK", nothing
// is written.
void AnteciparReceitas(TSessao& sessao, QWidget* pai);
// "Cancelar Antecipação de Receitas": two questions, then the load's
// anticipation entries go and one debit row of their total is written.
void CancelarAntecipacaoReceitas(TSessao& sessao);
