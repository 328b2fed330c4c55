// Precompiled for targets whose every source uses Qt: the headers
// they include most. Parsing these once per target instead of once per
// source is most of what keeps the build short on a small machine.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>

// Only where the target links Qt Widgets.
#if __has_include(<QApplication>)
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#endif
