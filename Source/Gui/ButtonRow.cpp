/*
 * Builds the row of buttons that closes a form. makeButton makes each named, captioned push button
 * as a child of the form. okCancelRow connects the clicks and lays the buttons out at the right
 * after an optional leading control. okCancelBelow puts a body above that row in a new vertical
 * layout on the form.
 */
#include "Gui/ButtonRow.h"

#include <utility>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Gui/VeskDialog.h"

namespace {

QPushButton* makeButton(QWidget* form, const RowButton& button)
{
    // The caption bytes are taken as Latin-1.
    auto* push = new QPushButton(QString::fromLatin1(button.caption), form);
    push->setObjectName(button.name);
    return push;
}

}  // namespace

OkCancelRow okCancelRow(QWidget* form, const RowButton& ok, const RowButton& cancel,
                        QWidget* leading)
{
    // Made in this order, so that Tab goes from OK to Cancel.
    OkCancelRow result;
    result.ok = makeButton(form, ok);
    result.ok->setDefault(true);
    result.cancel = makeButton(form, cancel);
    // The form is the connection's context, so the handlers are disconnected when the form is
    // destroyed.
    QObject::connect(result.ok, &QPushButton::clicked, form, ok.onClick);
    QObject::connect(result.cancel, &QPushButton::clicked, form, cancel.onClick);
    result.row = new QHBoxLayout;
    if (leading != nullptr)
        result.row->addWidget(leading);
    // The stretch takes up the free space, which pushes OK and Cancel to the right edge.
    result.row->addStretch();
    result.row->addWidget(result.ok);
    result.row->addWidget(result.cancel);
    return result;
}

OkCancelRow okCancelBelow(VeskDialog* form, QWidget* body, std::function<void()> onOk)
{
    // With no handler given, OK closes the form with kResultOk.
    if (!onOk)
        onOk = [form] { form->done(VeskDialog::kResultOk); };
    const OkCancelRow buttons = okCancelRow(
        form, {"m_pButtonOK", "&OK", std::move(onOk)},
        {"m_pButtonCancel", "&Cancel", [form] { form->done(VeskDialog::kResultCancel); }});
    // Made with form as parent, so this becomes the form's top-level layout.
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(body);
    layout->addLayout(buttons.row);
    return buttons;
}
