#pragma once
// The parameter forms by window class name: the window and `trel params` create the form the
// dispatch chose through this one table, so a form added here serves both.
#include "params/ParamForm.h"
#include <QStringList>
#include <memory>

// The form of a window class ("T_frmParaSet_Oak"); null for a class without a described form.
std::unique_ptr<ParamForm> CreateParamForm(const QString &className, FormContext context);
// The window classes that have a described form, in table order.
QStringList DescribedFormClasses();
