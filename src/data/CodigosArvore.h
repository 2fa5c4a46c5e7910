#pragma once
// Dotted hierarchical codes ("1", "1.2", "1.2.07"): cost centres and the
// like. Their level, a process-wide code -> description list, and the tree the
// selectors show, built here as plain data so that a tree view, a tree combo
// and the tests all get the same shape.

#include <QString>

#include <vector>

class TQTVAppDataSet;
class TProgresso;

// 1 plus the number of points: "" and "7" are level 1, "1.2.3" level 3.
int NivelCodigo(const QString& codigo);

// Replaces the process-wide list with one entry per row of `tabela` (fields
// CODIGO and DESCRICAO), in row order, one progress step per row.
void MontarListaCodigos(TQTVAppDataSet& tabela, TProgresso* progresso = nullptr);
// The description of a code in that list; the code itself when the code is
// not there or its description is empty.
QString DescricaoDoCodigo(const QString& codigo);

// One node of a code tree: "CODIGO - DESCRICAO" and its children in order.
struct NoCodigo {
    QString texto;
    std::vector<NoCodigo> filhos;
};

// The top-level nodes of the tree of the rows of `tabela` (CODIGO, DESCRICAO):
//   - with a root text, the root is the first top-level node and every
//     level-1 code becomes its last child; without one, every level-1 code is
//     put in front of the top-level nodes, so they come out in reverse order;
//   - a code of level n from 2 to 12 becomes the last child of the most recent
//     node of level n - 1, whatever branch that node is in, or the last
//     top-level node when no code of level n - 1 came yet;
//   - codes of level 13 or deeper are left out.
// The most recent node of each level is kept across rows, and the rows are
// not expected in any order. One progress step per row.
std::vector<NoCodigo> ArvoreCodigos(const QString& raiz, TQTVAppDataSet& tabela, TProgresso* progresso = nullptr);
