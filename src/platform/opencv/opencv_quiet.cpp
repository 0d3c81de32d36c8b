/*
 * Silences OpenCV's logging for the whole process, errors included.
 */
#include "platform/opencv/opencv_quiet.h"

#include <opencv2/core/utils/logger.hpp>

namespace pingxi {

void opencv_quiet() { cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT); }

} // namespace pingxi
