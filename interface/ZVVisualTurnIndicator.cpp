/*
 * Turns route telemetry into the texts, images, colours and widths of the turn banner. A location
 * notification that carries a displayed fix leads to setNeedsDisplay, which takes one NextTurn
 * snapshot of the current telemetry, derives the values from it and pushes them to the layer
 * before asking for the redraw. The public getters share the same helper functions but take a
 * snapshot of their own. Objects come from create(), because commonInit registers the view as an
 * observer and needs a shared owner to exist first.
 */
#include "interface/ZVVisualTurnIndicator.h"

#include <cctype>

#include "core/ZVDisplayText.h"
#include "core/ZelvanoKit.h"
#include "drawing/ZelvanoStyleKit.h"
#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "interface/ZVDisplayedFix.h"
#include "interface/ZVStringTruncation.h"
#include "interface/ZVVisualTurnIndicatorLayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/quartz/UIFont.h"
#include "platform/uikit/UIScreen.h"

namespace {

using Direction = ZVTurn::ZVTurnDirection;
using Connection = ZVStreet::ZVStreetConnection;
using StreetDirection = ZVStreet::ZVStreetDirection;

// What the banner shows, as the running telemetry has it now.
struct NextTurn {
    // Holding the telemetry keeps the snapshot usable if the kit's current one is replaced
    // meanwhile. A set remainingDistance implies a non-null telemetry and a valid index.
    std::shared_ptr<ZVRouteTelemetry> telemetry;
    std::optional<std::int64_t> index;
    std::shared_ptr<ZVTurn> turn;
    std::shared_ptr<ZVStreet> street;
    // Metres to the next turn.
    std::optional<double> remainingDistance;

    static NextTurn current() {
        NextTurn next;
        next.telemetry = ZelvanoKit::currentRouteTelemetry();
        if (!next.telemetry) {
            return next;
        }
        next.index = next.telemetry->indexOfNextPointWithTurn();
        const auto& route = next.telemetry->route();
        // With 12 points, indexes 0 to 11 pass and 12 is refused. A refused or missing index
        // leaves turn, street and distance empty, and the banner falls back to the forward image,
        // no street text and a distance of zero.
        if (!next.index || !route || *next.index < 0 ||
            *next.index >= static_cast<std::int64_t>(route->points().size())) {
            next.index.reset();
            return next;
        }
        next.turn = route->points()[static_cast<std::size_t>(*next.index)]->turn();
        next.street = next.turn ? next.turn->street() : nullptr;
        next.remainingDistance = next.telemetry->remainingDistanceToPoint(*next.index);
        return next;
    }

    std::optional<StreetDirection> knownStreetDirection() const {
        if (!street || street->direction() == StreetDirection::unknown) {
            return std::nullopt;
        }
        return street->direction();
    }
};

std::shared_ptr<UIImage> imageForTurn(const ZVTurn& turn) {
    const Direction direction = turn.direction();
    // The destination is tested first, because its direction can also be left or right and would
    // otherwise show an ordinary turn image. Directions other than these two get the plain
    // destination image.
    if (turn.street() && turn.street()->connection() == Connection::destination) {
        switch (direction) {
            case Direction::left:
                return ZelvanoStyleKit::imageOfVTIDestinationLeft();
            case Direction::right:
                return ZelvanoStyleKit::imageOfVTIDestinationRight();
            default:
                return ZelvanoStyleKit::imageOfVTIDestination();
        }
    }
    switch (direction) {
        case Direction::exitleft:
            return ZelvanoStyleKit::imageOfExitLeft();
        case Direction::exitright:
            return ZelvanoStyleKit::imageOfExitRight();
        case Direction::right:
            return ZelvanoStyleKit::imageOfTurnRight();
        case Direction::left:
            return ZelvanoStyleKit::imageOfTurnLeft();
        case Direction::slightright:
            return ZelvanoStyleKit::imageOfSlightRight();
        case Direction::slightleft:
            return ZelvanoStyleKit::imageOfSlightLeft();
        case Direction::hardright:
            return ZelvanoStyleKit::imageOfHardRight();
        case Direction::hardleft:
            return ZelvanoStyleKit::imageOfHardLeft();
        case Direction::uturnright:
            return ZelvanoStyleKit::imageOfUTurnRight();
        case Direction::uturnleft:
            return ZelvanoStyleKit::imageOfUTurnLeft();
        case Direction::rightatthefork:
            return ZelvanoStyleKit::imageOfRightAtTheFork();
        case Direction::leftatthefork:
            return ZelvanoStyleKit::imageOfLeftAtTheFork();
        case Direction::mergeleft:
            return ZelvanoStyleKit::imageOfMerge();
        case Direction::mergeright:
            return ZelvanoStyleKit::imageOfMergeRight();
        // A direction not listed gets the forward image, the same one imageFor uses when there is
        // no turn.
        default:
            return ZelvanoStyleKit::imageOfForward();
    }
}

std::string capitalized(std::string word) {
    if (!word.empty()) {
        // The cast matters: toupper is undefined for most negative values, which a non-ASCII byte
        // can have as a plain char. Only the first byte is changed.
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    }
    return word;
}

// The values below are computed from one look at the telemetry, so that a push reads the route
// once rather than once a value.

double shareDriven(const NextTurn& next) {
    if (!next.remainingDistance) {
        return 0;
    }
    const double remaining = *next.remainingDistance;
    const double stretch = next.telemetry->distanceFromLastTurnToNextTurn();
    // With 500 m between the turns and 100 m left, (500 - 100) / 500 gives 0.8. A remaining
    // distance equal to or above the stretch gives 0, so a stretch of 0 with 0 remaining is never
    // divided by.
    return stretch > remaining ? (stretch - remaining) / stretch : 0;
}

std::shared_ptr<UIColor> colorForShare(double share) {
    // On a 1000 m stretch the colour is green until 200 m are left, yellow until 100 m are left,
    // and red from there on; the limits 0.8 and 0.9 belong to the later colour.
    if (share < 0.8) {
        return ZelvanoStyleKit::zVGreen();
    }
    return share < 0.9 ? ZelvanoStyleKit::zVYellow() : ZelvanoStyleKit::zVRed();
}

std::shared_ptr<UIImage> imageFor(const NextTurn& next) {
    return next.turn ? imageForTurn(*next.turn) : ZelvanoStyleKit::imageOfForward();
}

std::string streetText(const NextTurn& next) {
    if (!next.telemetry) {
        return {};
    }
    // A named street gives its name, followed by its direction when known. Without a name the raw
    // text of the turn's direction stands in, and without a turn the text is empty.
    if (auto name = next.street ? next.street->name() : std::nullopt) {
        auto direction = next.knownStreetDirection();
        return direction ? *name + " " + rawValue(*direction) : *name;
    }
    return next.turn ? rawValue(next.turn->direction()) : std::string();
}

NSStringAttributes streetAttributes() {
    NSStringAttributes attributes;
    attributes.font = UIFont::fontWithName(LatoBold, ZVVisualTurnIndicator::streetFontSize);
    return attributes;
}

std::string fitted(const std::string& text, CGFloat width) {
    return truncate(text, width, streetAttributes());
}

// The street text fitted to the banner's text boxes, measured once for all of them: shaping the
// text is most of a push, and a street name mostly fits whole.
class FittedStreet {
public:
    explicit FittedStreet(std::string text)
        : text_(std::move(text)),
          attributes_(streetAttributes()),
          width_(sizeWithAttributes(text_, attributes_).width) {}

    std::string to(CGFloat width) const {
        // For a text 180 wide, a box of 180 or more gets the whole text and one of 150 gets a
        // truncated copy.
        return width_ <= width ? text_ : truncate(text_, width, attributes_);
    }

private:
    // Declaration order matters: width_ is computed from text_ and attributes_ while the members
    // are initialised, so it must stay after both.
    std::string text_;
    NSStringAttributes attributes_;
    CGFloat width_;
};

std::string directionText(const NextTurn& next, const FittedStreet& street, CGFloat width) {
    // A known street direction is returned whole, whatever the width; only the street text is
    // fitted.
    if (auto direction = next.knownStreetDirection()) {
        return capitalized(rawValue(*direction));
    }
    return street.to(width);
}

}  // namespace

std::shared_ptr<ZVVisualTurnIndicator> ZVVisualTurnIndicator::create(CGRect frame) {
    std::shared_ptr<ZVVisualTurnIndicator> view(new ZVVisualTurnIndicator(frame));
    view->commonInit();
    return view;
}

std::shared_ptr<ZVVisualTurnIndicator> ZVVisualTurnIndicator::create(const NSCoder& coder) {
    std::shared_ptr<ZVVisualTurnIndicator> view(new ZVVisualTurnIndicator(coder));
    view->commonInit();
    return view;
}

ZVVisualTurnIndicator::ZVVisualTurnIndicator(CGRect frame)
    : UIView(frame, std::make_shared<ZVVisualTurnIndicatorLayer>()) {}

ZVVisualTurnIndicator::ZVVisualTurnIndicator(const NSCoder& coder)
    : UIView(coder, std::make_shared<ZVVisualTurnIndicatorLayer>()) {}

ZVVisualTurnIndicator::~ZVVisualTurnIndicator() {
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ZVVisualTurnIndicator::commonInit() {
    layer()->setOpaque(false);
    layer()->setNeedsDisplay();
    // At a layer's default scale of 1 the drawing would look blurred on high-density screens.
    layer()->setContentsScale(UIScreen::mainScreen().scale());
    NotificationCenter::defaultCenter().addObserver(
        std::static_pointer_cast<ZVVisualTurnIndicator>(shared_from_this()),
        &ZVVisualTurnIndicator::didUpdateLocationsHandler,
        ZVLocationManagerDidUpdateLocationsNotification);
}

std::shared_ptr<ZVVisualTurnIndicatorLayer> ZVVisualTurnIndicator::turnIndicatorLayer() const {
    // The static cast holds because both constructors pass a ZVVisualTurnIndicatorLayer to UIView.
    return std::static_pointer_cast<ZVVisualTurnIndicatorLayer>(layer());
}

void ZVVisualTurnIndicator::didUpdateLocationsHandler(const Notification& notification) {
    if (carriesDisplayedFix(notification)) {
        setNeedsDisplay();
    }
}

void ZVVisualTurnIndicator::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    layer()->setNeedsDisplay();
}

void ZVVisualTurnIndicator::setNeedsDisplay() {
    pushValues();
    UIView::setNeedsDisplay();
}

void ZVVisualTurnIndicator::pushValues() {
    auto target = turnIndicatorLayer();
    const CGFloat width = bounds().width();
    const NextTurn next = NextTurn::current();
    const double share = shareDriven(next);
    const FittedStreet street(streetText(next));
    target->setApproachColor(colorForShare(share));
    target->setTurnImage(imageFor(next));
    target->setStreetName(street.to(width - streetTextInset));
    target->setDirection(directionText(next, street, width - directionTextInset));
    target->setDistance(
        stringWithDistance(next.remainingDistance.value_or(0), distanceRoundingFeet));
    // The bar grows with the share driven: 0.8 on a banner 375 wide gives 300.
    target->setApproachIndicatorWidth(share * width);
    target->setHighway(next.street ? next.street->highway() : nullptr);
}

std::string ZVVisualTurnIndicator::distanceString() const {
    const NextTurn next = NextTurn::current();
    // Without a distance this returns an empty text, while pushValues gives the layer the text for
    // 0.
    if (!next.remainingDistance) {
        return {};
    }
    return stringWithDistance(*next.remainingDistance, distanceRoundingFeet);
}

std::string ZVVisualTurnIndicator::direction() const {
    const NextTurn next = NextTurn::current();
    return directionText(next, FittedStreet(streetText(next)),
                         bounds().width() - directionTextInset);
}

CGFloat ZVVisualTurnIndicator::approachIndicatorWidth() const {
    return percentComplete() * bounds().width();
}

double ZVVisualTurnIndicator::percentComplete() const {
    // A fraction, not a percentage: 0.8 rather than 80. approachIndicatorWidth and approachColor
    // depend on that scale.
    return shareDriven(NextTurn::current());
}

std::shared_ptr<UIColor> ZVVisualTurnIndicator::approachColor() const {
    return colorForShare(percentComplete());
}

std::shared_ptr<UIImage> ZVVisualTurnIndicator::turnImage() const {
    return imageFor(NextTurn::current());
}

std::string ZVVisualTurnIndicator::truncatedStreetName(CGFloat to) const {
    // Measures the text anew on each call with the font that pushValues also fits with.
    return fitted(streetName(), to);
}

std::string ZVVisualTurnIndicator::streetName() const {
    return streetText(NextTurn::current());
}
