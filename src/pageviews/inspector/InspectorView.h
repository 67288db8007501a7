#pragma once

#include <QWidget>

class AppState;
class EnhanceSection;
class FormGroup;
class GeometrySection;
class QLabel;
class QScrollArea;
class QStackedLayout;
class TextSection;

// The inspector column: size and origin, enhancement, brightness, contrast, rotation,
// straightening, paper size, automatic edges, crop and recognized text of the target
// pages (the editor's page, else the selected pages). Every control shows the first target
// page and changes all of them; without a target page a hint stands in the column's
// place. The inspector keeps no state: it shows what the state holds after every change.
//
// Thread: main thread. `state` must outlive the view.
class InspectorView : public QWidget {
    Q_OBJECT

public:
    explicit InspectorView(AppState& state, QWidget* parent = nullptr);
    ~InspectorView() override;

    bool showsEmptyState() const;
    // The form's parts; the form is made when first needed.
    FormGroup& pageGroup() { return *form().pageGroup; }
    QLabel& sizeValue() { return *form().size; }
    QLabel& sourceValue() { return *form().source; }
    EnhanceSection& enhance() { return *form().enhance; }
    GeometrySection& geometry() { return *form().geometry; }
    TextSection& text() { return *form().text; }

private:
    struct Form {
        QScrollArea* scroll = nullptr;
        FormGroup* pageGroup = nullptr;
        QLabel* size = nullptr;
        QLabel* source = nullptr;
        EnhanceSection* enhance = nullptr;
        GeometrySection* geometry = nullptr;
        TextSection* text = nullptr;
    };

    QWidget* makeEmptyState();
    // The form, made the first time a page is inspected: until then only the hint shows,
    // and the window comes up sooner without it.
    const Form& form();
    void refresh();

    AppState& state_;
    QStackedLayout* stack_;
    QWidget* empty_;
    Form form_;
};
