// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Shared controllers that finish their set-up once every controller of the
// object factory exists implement this.
class AwakeFromNib {
public:
    virtual ~AwakeFromNib() = default;
    virtual void awakeFromNib() = 0;
};

}  // namespace mixlo
