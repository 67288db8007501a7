#include "shell/app/ChoiceDialog.h"

#include "pageviews/style/ViewColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChoiceDialog::ChoiceDialog(const QString& message, const QString& informative,
                           const QList<Choice>& choices, QStyle::StandardPixmap icon,
                           QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Paperloom"));
    auto* symbol = new QLabel;
    symbol->setPixmap(style()->standardIcon(icon).pixmap(48, 48));
    symbol->setAlignment(Qt::AlignTop);
    auto* messageLabel = new QLabel(message);
    messageLabel->setObjectName(QStringLiteral("message"));
    messageLabel->setWordWrap(true);
    QFont bold = messageLabel->font();
    bold.setBold(true);
    messageLabel->setFont(bold);
    auto* informativeLabel = new QLabel(informative);
    informativeLabel->setObjectName(QStringLiteral("informative"));
    informativeLabel->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->addWidget(messageLabel);
    texts->addWidget(informativeLabel);
    auto* top = new QHBoxLayout;
    top->addWidget(symbol);
    top->addLayout(texts, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (int i = 0; i < choices.size(); ++i) {
        const Choice& choice = choices[i];
        auto* button = new QPushButton(choice.title);
        button->setAutoDefault(false);
        button->setDefault(choice.isDefault);
        button->setProperty("destructive", false);
        if (choice.role == Choice::Role::destructive)
            viewcolors::markDestructive(*button);
        if (choice.role == Choice::Role::cancel)
            cancelIndex_ = i;
        connect(button, &QPushButton::clicked, this, [this, i] {
            chosen_ = i;
            accept();
        });
        row->addWidget(button);
        buttons_.append(button);
        if (choice.isDefault)
            button->setFocus();
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(row);
    setMinimumWidth(420);
}

void ChoiceDialog::reject() {
    chosen_ = cancelIndex_;
    QDialog::reject();
}
