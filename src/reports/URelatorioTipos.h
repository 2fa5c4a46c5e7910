#pragma once
// TFormRelatorioTipos: which entry types the entries-by-type report prints,
// and whether they are handed over as protocols and to whom. Modal; "OK"
// refuses to close without a type, or with the protocol option and no
// recipient. Esc closes as "Cancelar".

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

class TFormRelatorioTipos : public QDialog {
    Q_OBJECT
public:
    TFormRelatorioTipos(const QStringList& tipos, const QStringList& usuarios, QWidget* parent = nullptr);

    // The checked types, in list order.
    QStringList TiposMarcados() const;
    bool Protocolar() const;
    bool Imprimir() const;
    QString Destinatario() const;

    QListWidget* LTipos;
    QCheckBox* CProtocolar;
    QComboBox* CUsuario;
    QCheckBox* CImprimir;
    QPushButton* BtOK;
    QPushButton* BtCancelar;

private:
    void BtOKClick();
};
