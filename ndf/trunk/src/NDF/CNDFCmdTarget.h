/*
 * Gives command receivers two hooks with empty defaults, so subclasses override only what they
 * need.
 */
#pragma once

class CNDFCmdBase;

class CNDFCmdTarget {
public:
    virtual ~CNDFCmdTarget() = default;
    virtual void OnCmdMessage(CNDFCmdBase* command) {}
    virtual void HandleCmdMessage(CNDFCmdBase* command) {}
};
