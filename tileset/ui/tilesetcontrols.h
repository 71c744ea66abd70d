/*
 * Inline helpers that create a button, group box or label under a parent, name it from a Latin-1
 * string and place it at a pixel rectangle. Through Qt's parent ownership each widget is freed
 * with its parent.
 */
#pragma once
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

// The tile-set editor's controls made with their design name and place.
namespace tilesetui {

inline QPushButton *button(const char *name, const QString &caption, QWidget *parent, const QRect &place)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    return b;
}

inline QGroupBox *frame(const char *name, const QString &caption, QWidget *parent, const QRect &place)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(place);
    return f;
}

// Labels default to top-left alignment.
inline QLabel *label(const char *name, const QString &text, QWidget *parent, const QRect &place,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    l->setAlignment(align);
    return l;
}

} // namespace tilesetui
