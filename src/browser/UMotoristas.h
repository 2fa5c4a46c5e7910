#pragma once
// TFormMotoristas: the choice of drivers for the load list's filter. The list
// holds "TODOS" and the active drivers; checking "TODOS" checks or unchecks
// every other driver with it.

#include "Motoristas.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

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
