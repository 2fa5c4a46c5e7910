#pragma once
// TVexoCDDBComboBox: the distribution-centre selector. Its items are the
// names of the rows of the CD table (the host's "seg07.data"); when the user
// picks one, the connection it is bound to is switched to that centre's
// database and then Clicado is emitted, to which the window connects its own
// handler (CCDsClick).

#include "QTVAppDataSet.h"
#include "VexoIBDatabase.h"

#include <QComboBox>
#include <QPointer>

class TVexoCDDBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TVexoCDDBComboBox(QWidget* parent = nullptr);

    // The connection to switch (may be none) and the table of CDs; neither is
    // owned.
    QPointer<TVexoIBDatabase> VexoIBDatabase;
    QPointer<TQTVAppDataSet> CDDataSet;
    QString DescFieldName = QStringLiteral("NOME");
    QString DBFieldName = QStringLiteral("DB");

    // One item per row of CDDataSet in table order; selects the item equal to
    // nomePadrao (without regard to case), or the first; positions CDDataSet
    // on the selected row. The connection is not touched. A closed table
    // raises its own error.
    void Preencher(const QString& nomePadrao);

    // What a user's pick of item `indice` does: locate its row; when there is
    // none show "CD não encontrado" and stop; otherwise reconnect
    // VexoIBDatabase (when set) to the row's DBFieldName and emit Clicado.
    // Errors of the connection propagate.
    void EscolherCD(int indice);

signals:
    void Clicado();
};
