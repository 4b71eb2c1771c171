#pragma once

#include <QDialog>
#include <QQueue>
#include <QStringList>
#include <QTest>

#include <functional>

// Stands in for the modal loop of a workspace: shows the window, runs the
// next scripted step on it (none: Escape) and returns its result.
struct ModalScript
{
    QStringList shown;
    QQueue<std::function<void(QDialog &)>> steps;

    int operator()(QDialog &dialog)
    {
        shown << dialog.objectName();
        dialog.setResult(0);
        dialog.show();
        if (!steps.isEmpty())
            steps.dequeue()(dialog);
        if (dialog.isVisible())
            QTest::keyClick(&dialog, Qt::Key_Escape);
        return dialog.result();
    }
};
