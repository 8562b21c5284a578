// A child program without any X library, put in place as "mymenu": it appends a line to
// "runs", creates "blank.ready", waits for "blank.go" and exits 0 (3 if it waited in vain).
#include "child_control.h"

int main() {
    ChildControl control;
    if (!control.open()) {
        return 2;
    }
    control.create("blank.ready");
    return control.wait_for("blank.go") ? 0 : 3;
}
