#pragma once
// TFormCampos: the column chooser. One check list, CCampos, fills the window;
// a checked item is a visible column. Esc closes it; the caller reads the
// checks however it was closed.

#include <QDialog>

class QListWidget;

class TFormCampos : public QDialog {
    Q_OBJECT
public:
    explicit TFormCampos(QWidget* parent = nullptr);

    void AdicionarCampo(const QString& texto, bool marcado);
    int NumeroDeCampos() const;
    bool Marcado(int i) const;
    QListWidget* CCampos() const { return lista_; }

private:
    QListWidget* lista_;
};
