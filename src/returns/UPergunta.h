#pragma once
// TFormPergunta: the standard input prompt of the returns and order-status
// windows (a caption, a prompt, one line of text, OK and Cancel). It is a
// modal window shown through MostrarModal, so tests type the answer into
// EResposta and press BtOK as a user would.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormPergunta : public QDialog {
    Q_OBJECT
public:
    TFormPergunta(const QString& titulo, const QString& prompt, const QString& texto, QWidget* parent = nullptr);
    QString Resposta() const;

    QLineEdit* EResposta;
    QPushButton* BtOK;
    QPushButton* BtCancelar;
};

// true when the user confirmed; only then `texto` takes the answer.
bool PedirTexto(const QString& titulo, const QString& prompt, QString& texto, QWidget* parent = nullptr);
