#pragma once
// TFormMotoristas: the choice of drivers for the load list's filter. The list
// holds "TODOS" and the active drivers; checking "TODOS" checks or unchecks
// every other driver with it.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TVexoIBQuery;

// The active drivers' names, in name order.
QStringList MotoristasAtivos(TVexoIBQuery& qry);

// What the filter button shows after a choice: its caption and its hint (the
// names for the search, or "TODOS").
struct TEscolhaMotoristas {
    bool todos = true;
    QStringList nomes;
    QString Legenda() const { return todos ? QStringLiteral("TODOS") : QStringLiteral("SELEÇÃO"); }
    QString Dica() const { return todos ? QStringLiteral("TODOS") : nomes.join(QLatin1Char(';')); }
};

class TFormMotoristas : public QDialog {
    Q_OBJECT
public:
    TFormMotoristas(const QStringList& motoristas, QWidget* parent = nullptr);
    QListWidget* CMotoristas;
    QPushButton* BtOK;
    TEscolhaMotoristas Escolha() const;

private:
    void ItemMudou(QListWidgetItem* item);
    void Confirmar();
    bool propagando_ = false;
};
