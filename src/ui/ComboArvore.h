#pragma once
// TComboArvore: a combo box whose drop-down is a tree, for choosing a cost
// centre or any other dotted code ("1.2.07 - DESPESAS DE VIAGEM"). Its text
// is editable, as the windows set and normalise it themselves
// (SelecionarCentroCusto); choosing a node puts the node's text in it.

#include <QComboBox>

class QFrame;
class QTreeWidget;
class QTreeWidgetItem;

class TComboArvore : public QComboBox {
    Q_OBJECT
public:
    explicit TComboArvore(QWidget* parent = nullptr);

    // The nodes. Windows and the fillers add and read them here.
    QTreeWidget* Arvore() const { return arvore_; }
    // A node as the last child of `pai`, or as the last top-level node.
    QTreeWidgetItem* AdicionarNo(QTreeWidgetItem* pai, const QString& texto);
    // A top-level node at a position (0: in front of the others).
    QTreeWidgetItem* InserirNoTopo(int posicao, const QString& texto);
    void LimparNos();
    // Every node, depth first in display order.
    QList<QTreeWidgetItem*> TodosOsNos() const;
    QTreeWidgetItem* PrimeiroNo() const;

    QString Texto() const { return currentText(); }
    void SetTexto(const QString& texto) { setEditText(texto); }
    // Shows the node's text and makes it the tree's current node.
    void SelecionarNo(QTreeWidgetItem* no);

    // Expand every node each time the tree drops down.
    bool ExpandirAoAbrir() const { return expandirAoAbrir_; }
    void SetExpandirAoAbrir(bool expandir) { expandirAoAbrir_ = expandir; }
    // Size of the drop-down; a width of 0 is the combo's own.
    void SetTamanhoLista(int largura, int altura);
    int LarguraLista() const { return larguraLista_; }
    int AlturaLista() const { return alturaLista_; }
    bool ListaAberta() const;

    void showPopup() override;
    void hidePopup() override;

signals:
    // The user chose a node in the drop-down.
    void NoEscolhido(QTreeWidgetItem* no);

private:
    QFrame* popup_;
    QTreeWidget* arvore_;
    bool expandirAoAbrir_ = false;
    int larguraLista_ = 0;
    int alturaLista_ = 300;
};
