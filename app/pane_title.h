// The title line above a pane or a view: centred, bold, in a frame.
#pragma once

#include <QFont>
#include <QFrame>
#include <QLabel>

namespace ledgora::app {

inline QLabel* MakePaneTitle(const QString& text, QWidget* parent,
                             Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignTop) {
  auto* label = new QLabel(text, parent);
  label->setObjectName("title");
  label->setAlignment(alignment);
  label->setFrameShape(QFrame::StyledPanel);
  label->setMargin(4);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace ledgora::app
