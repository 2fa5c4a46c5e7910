#pragma once
// TFormMotivoPrest: the motive a clerk writes when a closing goes past the
// limits (or when asked for with the closing window's check box), and when a
// load is restored. OK takes it only when it says something.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFormMotivoPrest : public QDialog {
    Q_OBJECT
public:
    explicit TFormMotivoPrest(QWidget* parent = nullptr, const QString& legenda = QStringLiteral("Motivo"));

    // The text as typed: its lines joined by line breaks, not trimmed.
    QString Motivo() const;

    QPlainTextEdit* MMotivo;
    QPushButton* BtOK;
    QPushButton* BtFechar;

private:
    void BtOKClick();
};

// Shows the dialog modally with `legenda`; true and `motivo` set when
// confirmed.
bool PedirMotivo(const QString& legenda, QString& motivo, QWidget* parent = nullptr);
