#pragma once
// Choosing a stock item with its stock in one warehouse: the picker of the
// stock document lines.

#include "ui/list_window.h"

class QAction;

class Tfrm_GyujtoValaszt : public ListWindow {
    Q_OBJECT
public:
    Tfrm_GyujtoValaszt(int warehouse, QWidget* parent = nullptr);

    // The chosen stock item and its purchase price; -1 before a choice.
    qint64 chosenItem() const { return m_chosen; }
    double chosenPrice() const { return m_price; }
    int warehouse() const { return m_warehouse; }

    QAction* aElfogad;
    QAction* aMegsem;

protected:
    QString searchCondition(const QString& text) const override;
    bool gridEnter() override;

private:
    void choose();

    int m_warehouse;
    qint64 m_chosen = -1;
    double m_price = 0;
};
