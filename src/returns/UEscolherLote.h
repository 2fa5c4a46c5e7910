#pragma once
// TFormLotes ("Selecione Lote"): the choice of one batch of the load, before
// its goods are edited.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;
class TVexoIBDatabase;

class TFormLotes : public QDialog {
    Q_OBJECT
public:
    TFormLotes(const QStringList& itens, QWidget* parent = nullptr);
    // The chosen batch; 0 when the list is empty.
    int Lote() const;

    QComboBox* CLotes;
    QPushButton* BtOK;
    QPushButton* BtCancelar;
};

// The batch chooser for the load: true with the chosen batch, false when the
// user cancelled.
bool EscolherLote(TVexoIBDatabase& db, int carregamento, int& lote, QWidget* parent = nullptr);
